{ Prints the outcome of negation and not for each sample kind, as "kind|op|type|text" or
  "kind|op|!ExceptionClass|message"; a date result shows as its day count. }
{$mode delphi}
program variant_unary;
uses cwstring, SysUtils, Variants;
const
  N = 13;
  Names: array[0..N-1] of string = ('Empty','Null','Int7','Int64Big','Int64Min','Dbl2.5','Curr1.5','Date','True','False','NumStr','Str','StrTrue');
function Src(i: Integer): Variant;
begin
  case i of
    0: Result := Unassigned; 1: Result := Null; 2: Result := Integer(7); 3: Result := Int64(3000000000);
    4: Result := Low(Int64); 5: Result := Double(2.5); 6: Result := Currency(1.5); 7: Result := VarFromDateTime(2.25);
    8: Result := True; 9: Result := False; 10: Result := UnicodeString('4'); 11: Result := UnicodeString('ab');
    12: Result := UnicodeString('True');
  end;
end;
procedure Show(const Name, Op: string; const V: Variant);
begin
  if VarType(V) = varDate then writeln(Name, '|', Op, '|Date|', FloatToStr(Double(V)))
  else writeln(Name, '|', Op, '|', VarTypeAsText(VarType(V)), '|', VarToStr(V));
end;
var i, j: Integer;
begin
  FormatSettings.DecimalSeparator := '.';
  for i := 0 to N-1 do for j := 0 to 1 do
    try
      if j = 0 then Show(Names[i], '-', -Src(i)) else Show(Names[i], 'not', not Src(i));
    except on E: Exception do writeln(Names[i], '|', copy('-not', 1 + j, 1 + 2 * j), '|!', E.ClassName, '|', E.Message); end;
end.
