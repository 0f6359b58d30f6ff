var i: Integer;
begin
  for i := 1 to 3 do
    case i of
      1: ;
      2: Print('two');
    else
      Print('else ' + IntToStr(i));
    end;
end.
