{
  // The closing brace arrives where the declaration still needs its semicolon.
  int x = 1
}
