procedure P;
begin
  continue;
end;
begin
end.
