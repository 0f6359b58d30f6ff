var i: Integer;
var i: String;
begin
end.
