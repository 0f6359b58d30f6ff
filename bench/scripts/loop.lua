local t0 = os.clock()
s = 0
for i = 0, 9999999 do s = s + i % 7 end
local ms = (os.clock() - t0) * 1000
print(s)
print(ms)
