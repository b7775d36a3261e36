Node := class {
    next: []Node = []
}
var head: Node = Node {}
f(n: int): int = f(n + 1)
Main(): int = {
    loop {
        set head = Node { next := [head] }
    }
    return f(0)
}
