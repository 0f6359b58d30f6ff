var i, j, s;

function LeaveInFinally() {
  try {
    s = s + "a";
  } finally {
    s = s + "f";
    return;
    s = s + "x";
  }
  s = s + "x";
}

s = "";
for (i = 1; i <= 3; i++) {
  try {
    s = s + "a";
    if (i == 2) break;
  } finally {
    s = s + "f";
    s = s + "g";
  }
}
Print(s + IntToStr(i));
s = "";
for (i = 1; i <= 3; i++) {
  try {
    s = s + "a";
    if (i == 2) continue;
    s = s + "b";
  } finally {
    s = s + "f";
    s = s + "g";
  }
  s = s + "c";
}
Print(s);
s = "";
i = 0;
while (i < 3) {
  i = i + 1;
  try {
    if (i == 2) continue;
    s = s + "x";
  } finally {
    s = s + "f";
    s = s + "g";
  }
}
Print(s);
s = "";
for (i = 1; i <= 3; i++) {
  try {
    if (i == 2) break;
  } finally {
    for (j = 1; j <= 3; j++) {
      if (j == 2) break;
      s = s + "j";
    }
    s = s + "f";
  }
  s = s + "c";
}
Print(s + IntToStr(i));
s = "";
for (i = 1; i <= 3; i++) {
  try {
    try {
      if (i == 1) break;
    } finally {
      s = s + "1";
      s = s + "2";
    }
  } finally {
    s = s + "3";
    s = s + "4";
  }
}
Print(s + IntToStr(i));
s = "";
LeaveInFinally();
Print(s);
