-- 100,000 pieces cut from a text and 100,000 searches for them: the sum of the places found.
local t0 = os.clock()
local s = "the quick brown fox jumps over the lazy dog"
local n = 0
for i = 1, 100000 do
  local k = i % 40 + 1
  local t = string.sub(s, k, k + 4)
  n = n + string.find(s, t, 1, true)
end
local ms = (os.clock() - t0) * 1000
print(n)
print(ms)
