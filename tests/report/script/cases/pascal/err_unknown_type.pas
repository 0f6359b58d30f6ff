var x: TNoSuchClass;
begin
end.
