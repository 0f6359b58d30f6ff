-- An iterative quicksort of 100,000 integers (a stack of ranges, the smaller range sorted
-- first), then the middle value if the order holds, -1 if not.
local t0 = os.clock()
local a, st = {}, {}
local n, seed = 100000, 42
for k = 0, n - 1 do
  seed = (seed * 16807) % 2147483647
  a[k] = seed
end
st[0], st[1] = 0, n - 1
local sp = 2
while sp > 0 do
  sp = sp - 2
  local lo, hi = st[sp], st[sp + 1]
  if lo < hi then
    local p = a[(lo + hi) // 2]
    local i, j = lo, hi
    while i <= j do
      while a[i] < p do i = i + 1 end
      while a[j] > p do j = j - 1 end
      if i <= j then
        a[i], a[j] = a[j], a[i]
        i = i + 1
        j = j - 1
      end
    end
    if j - lo > hi - i then
      st[sp], st[sp + 1], st[sp + 2], st[sp + 3] = lo, j, i, hi
    else
      st[sp], st[sp + 1], st[sp + 2], st[sp + 3] = i, hi, lo, j
    end
    sp = sp + 4
  end
end
local r = a[n // 2]
for k = 1, n - 1 do
  if a[k - 1] > a[k] then r = -1 end
end
local ms = (os.clock() - t0) * 1000
print(r)
print(ms)
