var i: Integer;
begin
  Print(i[1]);
end.
