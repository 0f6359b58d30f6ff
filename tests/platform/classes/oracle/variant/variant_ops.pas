{ Prints the outcome of one binary Variant operator for one pair of operand kinds, as the
  line "set|op|left|right|type|text" or "set|op|left|right|!ExceptionClass|message"; a date
  result shows as its day count.
  Arguments: operator index, left kind index, right kind index (see the tables below) and
  the sample set: 'a' gives every kind a different value, 'b' the same value 2 where the
  kind can hold it (Boolean True, Str 'ab'), so that equality across kinds shows.
  Some pairs end the process with a run-time error; gen.sh runs each case on its own. }
{$mode delphi}
program variant_ops;

uses cwstring, SysUtils, Variants;

const
  KindNames: array[0..9] of string =
    ('Empty', 'Null', 'Integer', 'Int64', 'Double', 'Currency', 'Date', 'Boolean', 'NumStr', 'Str');
  OpNames: array[0..16] of string =
    ('+', '-', '*', '/', 'div', 'mod', 'and', 'or', 'xor', 'shl', 'shr', '=', '<>', '<', '>', '<=', '>=');

function Sample(Kind: Integer; SetB: Boolean): Variant;
begin
  if SetB then
  begin
    case Kind of
      2: Result := Integer(2);
      3: Result := Int64(2);
      4: Result := Double(2);
      5: Result := Currency(2);
      6: Result := VarFromDateTime(2);
      8: Result := UnicodeString('2');
    else
      Result := Sample(Kind, False);
    end;
    Exit;
  end;
  case Kind of
    0: Result := Unassigned;
    1: Result := Null;
    2: Result := Integer(7);
    3: Result := Int64(3000000000);
    4: Result := Double(2.5);
    5: Result := Currency(1.5);
    6: Result := VarFromDateTime(2.25);
    7: Result := True;
    8: Result := UnicodeString('4');
    9: Result := UnicodeString('ab');
  end;
end;

function Apply(Op: Integer; const A, B: Variant): Variant;
begin
  case Op of
    0: Result := A + B;
    1: Result := A - B;
    2: Result := A * B;
    3: Result := A / B;
    4: Result := A div B;
    5: Result := A mod B;
    6: Result := A and B;
    7: Result := A or B;
    8: Result := A xor B;
    9: Result := A shl B;
    10: Result := A shr B;
    11: Result := A = B;
    12: Result := A <> B;
    13: Result := A < B;
    14: Result := A > B;
    15: Result := A <= B;
    16: Result := A >= B;
  end;
end;

var
  Op, L, R: Integer;
  SetB: Boolean;
  V: Variant;
  Line: string;
begin
  FormatSettings.DecimalSeparator := '.';
  FormatSettings.ThousandSeparator := ',';
  FormatSettings.DateSeparator := '/';
  FormatSettings.TimeSeparator := ':';
  FormatSettings.ShortDateFormat := 'yyyy/mm/dd';
  FormatSettings.LongTimeFormat := 'hh:nn:ss';
  Op := StrToInt(ParamStr(1));
  L := StrToInt(ParamStr(2));
  R := StrToInt(ParamStr(3));
  SetB := ParamStr(4) = 'b';
  Line := ParamStr(4) + '|' + OpNames[Op] + '|' + KindNames[L] + '|' + KindNames[R] + '|';
  try
    V := Apply(Op, Sample(L, SetB), Sample(R, SetB));
    if VarType(V) = varDate then
      Line := Line + 'Date|' + FloatToStr(VarToDateTime(V))
    else
      Line := Line + VarTypeAsText(VarType(V)) + '|' + VarToStr(V);
  except
    on E: Exception do
      Line := Line + '!' + E.ClassName + '|' + E.Message;
  end;
  Writeln(Line);
end.
