local t0 = os.clock()
s = ""
for i = 1, 10000 do s = s .. i .. "," end
local ms = (os.clock() - t0) * 1000
print(#s)
print(ms)
