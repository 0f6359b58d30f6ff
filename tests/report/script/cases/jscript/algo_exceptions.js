var s;
function Fail(msg) { RaiseException(msg); }
s = "start";
try {
  try {
    Fail("boom");
    s = "not reached";
  } finally {
    Print("finally ran");
  }
} except {
  Print(ExceptionClassName + ": " + ExceptionMessage);
}
try {
  Print(StrToInt("12x"));
} except {
  Print("convert failed");
}
Print(s);
