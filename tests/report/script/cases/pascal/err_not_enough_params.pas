begin
  Print(Copy('abc', 1));
end.
