Dim x
For x = 1 To 2 Step 0.5
  Print(x)
Next
For x = 3 To 1 Step -1
  Print(x)
Next
