begin
  Print(Pi(1));
end.
