{ Prints the outcome of converting each sample Variant to each target type, as the line
  "source|target|text" or "source|target|!ExceptionClass|message"; a date shows as its day
  count. FormatSettings are set to the platform's first. }
{$mode delphi}
program variant_conversions;
uses cwstring, SysUtils, Variants;
const
  N = 20;
  SrcNames: array[0..N-1] of string = ('Empty','Null','Int7','IntNeg','Int64Big','Dbl2.5','Dbl3.5','DblNeg2.5','DblBig','Curr1.5','Curr2.5','Date','True','False','Str12','StrSp12','Str1.5','StrAbc','StrEmpty','StrTrue');
  DstNames: array[0..7] of string = ('Integer','Int64','Double','Currency','Boolean','String','Date','Byte');
function Src(i: Integer): Variant;
begin
  case i of
    0: Result := Unassigned; 1: Result := Null; 2: Result := Integer(7); 3: Result := Integer(-3);
    4: Result := Int64(3000000000); 5: Result := Double(2.5); 6: Result := Double(3.5); 7: Result := Double(-2.5);
    8: Result := Double(1e20); 9: Result := Currency(1.5); 10: Result := Currency(2.5); 11: Result := VarFromDateTime(EncodeDate(2024,3,1)+0.5);
    12: Result := True; 13: Result := False; 14: Result := UnicodeString('12'); 15: Result := UnicodeString(' 12 ');
    16: Result := UnicodeString('1.5'); 17: Result := UnicodeString('abc'); 18: Result := UnicodeString(''); 19: Result := UnicodeString('True');
  end;
end;
var i, j: Integer; v: Variant; s: string;
begin
  FormatSettings.DecimalSeparator := '.'; FormatSettings.ThousandSeparator := ',';
  FormatSettings.DateSeparator := '/'; FormatSettings.ShortDateFormat := 'yyyy/mm/dd';
  FormatSettings.TimeSeparator := ':'; FormatSettings.LongTimeFormat := 'hh:nn:ss';
  for i := 0 to N-1 do for j := 0 to 7 do begin
    try
      v := Src(i);
      case j of
        0: s := IntToStr(Integer(v));
        1: s := IntToStr(Int64(v));
        2: s := FloatToStr(Double(v));
        3: s := CurrToStr(Currency(v));
        4: s := BoolToStr(Boolean(v), True);
        5: s := VarToStr(v);
        6: s := FloatToStr(TDateTime(v));
        7: s := IntToStr(Byte(v));
      end;
      writeln(SrcNames[i], '|', DstNames[j], '|', s);
    except on E: Exception do writeln(SrcNames[i], '|', DstNames[j], '|!', E.ClassName, '|', E.Message); end;
  end;
end.
