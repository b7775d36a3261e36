return string.find(string.rep('a', 24), string.rep('a*', 24) .. 'b')
