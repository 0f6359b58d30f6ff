// Calls dialog functions and ini file objects, printing results along the way. A string list goes
// into the Colors section and back, then the in-memory file travels through a stream into a second
// one. A disk file then covers typed values and section names.
TMemIniFile ini; TMemIniFile other; TIniFile f; TStringList sl; TMemoryStream ms;
string s; TOpenDialog d;
{
  Print(ofEnableSizing);
  Print(mbHelp);
  Print(mtConfirmation);
  Print(MessageDlg("Save?", mtConfirmation, mbYes + mbNo, 0));
  Print(InputBox("Name", "Your name", "none"));
  s = "typed";
  Print(InputQuery("Name", "Your name", s));
  Print(s);
  d = new TOpenDialog(nil);
  Print(d.Execute);
  delete d;
  sl = new TStringList();
  sl.CommaText = "red,green,blue";
  ini = new TMemIniFile(TestFolder + "a.ini");
  ini.WriteTStrings("Colors", sl, true);
  Print(ini.ReadString("Colors", "Items1", ""));
  Print(ini.ReadInteger("Colors", "Count", 0));
  sl.Clear;
  Print(ini.ReadTStrings("Colors", sl, true) == sl.Text);
  Print(sl.CommaText);
  ini.WriteTStrings("Colors", sl, false);
  ini.WriteString("Pairs", "a", "1");
  ini.WriteString("Pairs", "b", "2");
  ini.ReadSectionValuesEx("Pairs", sl);
  Print(sl.CommaText);
  ms = new TMemoryStream();
  ini.SaveIniFileToStream(ms);
  // Saving leaves the stream at its end, so it must be rewound before the load.
  ms.Position = 0;
  other = new TMemIniFile(TestFolder + "b.ini");
  other.LoadIniFileFromStream(ms);
  Print(other.ReadString("Pairs", "b", "?"));
  Print(other.SectionExists("Colors"));
  f = new TIniFile(TestFolder + "c.ini");
  f.WriteBool("S", "On", true);
  f.WriteFloat("S", "F", 2.5);
  Print(f.ReadBool("S", "On", false));
  Print(f.ReadFloat("S", "F", 0));
  Print(f.ValueExists("S", "On"));
  f.ReadSections(sl);
  Print(sl.CommaText);
  delete f;
  delete other;
  delete ini;
  delete ms;
  f = new TIniFile(TestFolder + "missing.ini");
  ms = new TMemoryStream();
  // Saving from a file that does not exist should raise an error; the size printed afterwards
  // shows what reached the stream.
  try {
    f.SaveIniFileToStream(ms);
  } except {
    Print("missing file refused");
  }
  Print(ms.Size);
}
