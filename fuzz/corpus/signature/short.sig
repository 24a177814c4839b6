detector-ui update signature 1
key 0123456789abcdef
