begin
end. garbage
