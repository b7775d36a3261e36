Main(): int = {
    var s: string = "ab"
    var i: int = 0
    while (i < 40) {
        set s = Replace(s + s, "a", "aa")
        set i = i + 1
    }
    m := map { 0 => s }
    loop { set m[i] = s
        set i = i + 1 }
    return Len(s)
}
