var i, s: Integer; t: String;
begin
  s := 0;
  for i := 10 downto 1 do
  begin
    if i mod 3 = 0 then continue;
    s := s + i;
  end;
  Print(s);
  i := 0;
  repeat
    i := i + 2;
  until i >= 7;
  Print(i);
  t := '';
  for i := 1 to 5 do
    case i of
      1: t := t + 'one ';
      2, 3: t := t + 'few ';
    else
      t := t + 'many ';
    end;
  Print(t);
end.
