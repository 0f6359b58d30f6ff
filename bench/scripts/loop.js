var s = 0;
for (var i = 0; i < 10000000; i++) s = s + i % 7;
print(s);
