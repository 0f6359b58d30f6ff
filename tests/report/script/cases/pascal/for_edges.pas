var i, n: Integer;
begin
  i := 7;
  for i := 1 to 0 do Print('never');
  Print(i);
  for i := 3 downto 1 do ;
  Print(i);
  n := 0;
  for i := 1 to 3 do
  begin
    n := n + 1;
    i := 10;
  end;
  Print(n);
end.
