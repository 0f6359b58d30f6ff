var y, m, d: Word; i: Integer;
begin
  Print(BoolToStr(True));
  Print(Round(2.5));
  Print(Round(3.5));
  Print(Round(-2.5));
  Print(Trunc(-1.7));
  Print(Int(-1.7));
  Print(DaysInMonth(2000, 2));
  Print(DaysInMonth(1900, 2));
  Print(DayOfWeek(0));
  Print(Length(12345));
  Print(NameCase('JOHN SMITH'));
  Print(NameCase(' john smith'));
  Print(ValidInt('12a'));
  Print(ValidInt('2147483648'));
  DecodeDate(EncodeDate(2024, 3, 15), y, m, d);
  Print(IntToStr(y) + '/' + IntToStr(m) + '/' + IntToStr(d));
  Print(Chr(65) + Chr(66));
  Print(Ord('A'));
  Print(Format('%d', [Null]));
  i := 5;
  Inc(i); Dec(i, 3);
  Print(i);
  try DaysInMonth(2000, 13); except Print(ExceptionMessage); end;
  try Ord(''); except Print(ExceptionMessage); end;
  try Round(1e12); except Print(ExceptionMessage); end;
end.
