local t = os.clock()
s = 0
for i = 0, 999999 do s = s + i % 7 end
print(string.format("%.3f", (os.clock() - t) * 1000))
