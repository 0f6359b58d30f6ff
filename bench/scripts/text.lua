local t = os.clock()
s = ""
for i = 1, 100000 do s = s .. "x" end
print(string.format("%.3f", (os.clock() - t) * 1000))
