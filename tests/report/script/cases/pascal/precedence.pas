var a, b: Boolean;
begin
  Print(2 + 3 * 4);
  Print((2 + 3) * 4);
  Print(10 - 4 - 3);
  Print(2 * 3 div 4);
  Print(7 / 2);
  Print(7 div 2);
  Print(-2 * 3);
  Print(not False = True);
  a := False; b := True;
  if a = True or b = False then Print('pascal groups or tighter') else Print('no');
  Print(True or (1 div 0 = 0));
end.
