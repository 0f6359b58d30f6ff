{
  // No loop encloses this break, so it has nothing to leave.
  break;
}
