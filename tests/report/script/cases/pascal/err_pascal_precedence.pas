var i: Integer;
begin
  if i = 1 or i = 2 then Print(i);
end.
