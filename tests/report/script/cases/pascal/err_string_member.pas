var s: String;
begin
  Print(s.Length);
end.
