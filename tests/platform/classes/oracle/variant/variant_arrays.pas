{ Prints how Variant arrays answer malformed bounds, indexes out of range, conversions of
  elements and copies: one line per case, "n ok" or "n !ExceptionClass|message". }
{$mode delphi}
program variant_arrays;
uses cwstring, SysUtils, Variants;
var a, b: Variant; i, j: Integer;
procedure Try1(const Name: string; Step: Integer);
begin
  try
    case Step of
      0: a := VarArrayCreate([0], varInteger);
      1: a := VarArrayCreate([5, 2], varInteger);
      2: a := VarArrayCreate([2, 2], varInteger);
      3: begin a := VarArrayCreate([1, 3], varInteger); writeln(VarArrayLowBound(a, 2)); end;
      4: begin a := VarArrayCreate([1, 3], varInteger); writeln(Integer(a[4])); end;
      5: begin a := VarArrayCreate([1, 3], varInteger); a[0] := 1; end;
      6: begin a := VarArrayCreate([1, 3], varInteger); a[1] := 'abc'; end;
      7: begin a := VarArrayCreate([1, 3, 0, 1], varInteger); writeln(Integer(a[1])); end;
      8: begin a := VarArrayCreate([1, 3], varInteger); VarArrayRedim(a, -1); writeln(VarArrayHighBound(a, 1)); end;
      9: begin a := VarArrayCreate([1, 3], varInteger); VarArrayRedim(a, 0); writeln(VarArrayHighBound(a, 1)); end;
      10: begin a := VarArrayCreate([0, 2], varInteger); writeln(VarToStr(a[0]), ' ', VarTypeAsText(VarType(a[0]))); end;
      11: begin a := VarArrayCreate([0, 2], varVariant); writeln(VarTypeAsText(VarType(a[0]))); end;
      12: begin a := VarArrayCreate([0, 2], varOleStr); writeln('[', VarToStr(a[0]), '] ', VarTypeAsText(VarType(a[0]))); end;
      13: begin a := VarArrayCreate([0, 2], varInteger); a[1] := '12'; writeln(VarTypeAsText(VarType(a[1])), ' ', VarToStr(a[1])); end;
      14: begin a := VarArrayCreate([0, 1], varInteger); a[0] := 5; b := a; b[0] := 6; writeln(Integer(a[0]), ' ', Integer(b[0])); end;
      15: begin a := VarArrayCreate([0, 2], varInteger); writeln(VarToStr(a)); end;
      16: begin a := VarArrayOf([1, 'x', 2.5]); writeln(VarArrayLowBound(a,1), ' ', VarArrayHighBound(a,1), ' ', VarTypeAsText(VarType(a)), ' ', VarTypeAsText(VarType(a[1]))); end;
      17: begin a := VarArrayCreate([0, 1], varString); end;
      18: begin a := VarArrayCreate([0, 2], varInteger); writeln(VarArrayLowBound(a, 0)); end;
      19: begin a := 5; writeln(VarArrayLowBound(a, 1)); end;
      20: begin a := 5; writeln(VarArrayDimCount(a)); end;
      21: begin a := VarArrayCreate([0, 1], varInteger); a[0] := 1; a[1] := 2; b := VarArrayCreate([0, 1], varInteger); b[0] := 1; b[1] := 2; writeln(a = b); end;
      22: begin a := VarArrayCreate([0, 1], varInteger); writeln(Integer(a + 1)); end;
      23: begin a := VarArrayCreate([0, 1], varByte); a[0] := 300; end;
    end;
    writeln(Name, ' ok');
  except on E: Exception do writeln(Name, ' !', E.ClassName, '|', E.Message); end;
end;
begin
  for i := 0 to 23 do Try1(IntToStr(i), i);
end.
