var i, j, n: Integer; isPrime: Boolean; s: String;
begin
  s := '';
  n := 0;
  for i := 2 to 50 do
  begin
    isPrime := True;
    j := 2;
    while j * j <= i do
    begin
      if i mod j = 0 then begin isPrime := False; break; end;
      j := j + 1;
    end;
    if isPrime then begin n := n + 1; s := s + IntToStr(i) + ' '; end;
  end;
  Print(s);
  Print(n);
end.
