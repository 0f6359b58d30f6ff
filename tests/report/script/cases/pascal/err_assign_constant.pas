const Max = 10;
var i: Integer;
begin
  Max := 5;
end.
