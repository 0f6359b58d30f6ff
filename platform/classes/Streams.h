// Streams: the abstract TStream and the file, memory, byte, string, safe-file and resource
// streams.
//
// Positions, sizes and counts are 64-bit. A negative count reads or writes nothing. Seeking to a
// negative position raises EStreamError; seeking past the end is allowed (reads there return 0,
// a write extends the stream, the gap filled with zeros).
#pragma once

#include <string_view>

#include "platform/classes/Encoding.h"
#include "platform/classes/Object.h"

enum TSeekOrigin { soBeginning = 0, soCurrent = 1, soEnd = 2 };
// The older spelling of the origins (0, 1, 2).
constexpr TSeekOrigin soFromBeginning = soBeginning;
constexpr TSeekOrigin soFromCurrent = soCurrent;
constexpr TSeekOrigin soFromEnd = soEnd;

// TFileStream modes: one open mode, or fmCreate, combined with one share mode.
constexpr Word fmCreate = 0xFF00;
constexpr Word fmOpenRead = 0x0000;
constexpr Word fmOpenWrite = 0x0001;
constexpr Word fmOpenReadWrite = 0x0002;
constexpr Word fmShareCompat = 0x0000;
constexpr Word fmShareExclusive = 0x0010;
constexpr Word fmShareDenyWrite = 0x0020;
constexpr Word fmShareDenyRead = 0x0030;
constexpr Word fmShareDenyNone = 0x0040;

class TStream : public TObject {
  TESSOR_CLASS(TStream, TObject)
 public:
  // Moves up to Count bytes; returns the number moved (0 for Count <= 0 and at the end).
  virtual Int64 Read(void* Buffer, Int64 Count) = 0;
  virtual Int64 Write(const void* Buffer, Int64 Count) = 0;
  // Returns the new position.
  virtual Int64 Seek(Int64 Offset, TSeekOrigin Origin) = 0;

  Int64 Position() { return Seek(0, soCurrent); }
  void SetPosition(Int64 Pos) { Seek(Pos, soBeginning); }
  virtual Int64 Size();
  // The base class cannot change its size and ignores the call.
  virtual void SetSize(Int64 NewSize);

  // Exactly Count bytes or EReadError "Stream read error" / EWriteError "Stream write error".
  void ReadBuffer(void* Buffer, Int64 Count);
  void WriteBuffer(const void* Buffer, Int64 Count);
  // Copies Count bytes from Source's position; Count 0 copies the whole Source from its start.
  // Returns the number of bytes copied (0 for a negative Count). A short Source raises
  // EReadError.
  Int64 CopyFrom(TStream* Source, Int64 Count);
};

// Everything Stream has from its position on, read until it gives no more (Size is only a hint,
// so a stream that cannot tell its size is read whole too).
TBytes ReadAllBytes(TStream* Stream);

// A stream over an open file descriptor, which it does not close. Without a descriptor (-1)
// reads and writes move nothing and the position is 0.
class THandleStream : public TStream {
  TESSOR_CLASS(THandleStream, TStream)
 public:
  explicit THandleStream(int AHandle) : FHandle(AHandle) {}
  int Handle() const { return FHandle; }
  Int64 Read(void* Buffer, Int64 Count) override;
  Int64 Write(const void* Buffer, Int64 Count) override;
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  // Truncates or extends the file (a position beyond the new end moves to the end);
  // EStreamError on failure.
  void SetSize(Int64 NewSize) override;

 protected:
  int FHandle = -1;
};

// A file opened by name. fmCreate creates the file or truncates an existing one and opens it
// for reading and writing. Share modes are kept with advisory locks (flock): fmShareExclusive
// and fmShareDenyRead hold an exclusive lock, fmShareDenyWrite a shared one; an open that asks
// for write access fails while another stream holds a lock, a read-only open fails while one
// holds an exclusive lock. Programs that take no locks are not kept out.
// Failures: EFOpenError "Cannot open file "<name>". <reason>" and, for fmCreate, EFCreateError
// "Cannot create file "<name>". <reason>". Only a regular file is opened: a directory, and a
// device, FIFO or socket (which would make the open or a read wait for ever), are refused
// without waiting.
class TFileStream : public THandleStream {
  TESSOR_CLASS(TFileStream, THandleStream)
 public:
  TFileStream(const String& AFileName, Word Mode);
  ~TFileStream() override;
  const String& FileName() const { return FFileName; }

 private:
  String FFileName;
};

// Reads from a block of memory it does not own.
class TCustomMemoryStream : public TStream {
  TESSOR_CLASS(TCustomMemoryStream, TStream)
 public:
  Int64 Read(void* Buffer, Int64 Count) override;
  Int64 Write(const void* Buffer, Int64 Count) override;  // raises EStreamError here
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  Int64 Size() override { return FSize; }
  void* Memory() const { return FMemory; }
  // Writes the whole content (whatever the position).
  void SaveToStream(TStream* Stream);
  // Replaces the file only when the whole content was written.
  void SaveToFile(const String& FileName);

 protected:
  TCustomMemoryStream() = default;
  void SetPointer(void* Ptr, Int64 ASize);
  Int64 FPosition = 0;

 private:
  Byte* FMemory = nullptr;
  Int64 FSize = 0;
};

// A growable stream in memory. Sizes beyond what the machine can hold raise EStreamError
// "Out of memory while expanding memory stream".
class TMemoryStream : public TCustomMemoryStream {
  TESSOR_CLASS(TMemoryStream, TCustomMemoryStream)
 public:
  TMemoryStream() = default;
  Int64 Write(const void* Buffer, Int64 Count) override;
  // New bytes are zero; a position beyond the new size moves to the end.
  void SetSize(Int64 NewSize) override;
  Int64 Capacity() const { return Int64(FData.capacity()); }
  void SetCapacity(Int64 NewCapacity);
  void Clear();
  // Replaces the content by the whole of Stream (from its start); the position is kept.
  void LoadFromStream(TStream* Stream);
  void LoadFromFile(const String& FileName);

 protected:
  TBytes FData;

 private:
  void Resize(Int64 NewSize);
};

// A memory stream over a byte array.
class TBytesStream : public TMemoryStream {
  TESSOR_CLASS(TBytesStream, TMemoryStream)
 public:
  TBytesStream() = default;
  explicit TBytesStream(const TBytes& ABytes);
  const TBytes& Bytes() const { return FData; }
};

// A byte stream holding text in an encoding (Default() when none is given).
class TStringStream : public TBytesStream {
  TESSOR_CLASS(TStringStream, TBytesStream)
 public:
  TStringStream() : TStringStream(String()) {}
  explicit TStringStream(const String& AString, TEncoding* AEncoding = nullptr);
  explicit TStringStream(const TBytes& ABytes);
  TEncoding* Encoding() const { return FEncoding; }
  // The whole content decoded.
  String DataString() const;
  // Reads Count bytes (fewer at the end) from the position and decodes them.
  String ReadString(Int64 Count);
  void WriteString(const String& AString);

 private:
  TEncoding* FEncoding = nullptr;
};

// Writes a file safely: the data goes to a temporary file beside the target, which replaces
// the target atomically on Commit() (flushed to disk, keeping an existing target's
// permissions; a symbolic link is followed and kept). Destroyed without Commit(), the
// temporary file is removed and the target is left as it was. After Commit() the stream is
// closed: reads and writes move nothing.
// Only a regular file (or a new one) is replaced: a folder, device, FIFO or socket at the
// target, or at the end of its links, is refused, so that a device node is never swapped for a
// file. Errors name the file and the system's reason.
class TSafeFileStream : public THandleStream {
  TESSOR_CLASS(TSafeFileStream, THandleStream)
 public:
  // EFCreateError "Cannot create file "<name>". <reason>" when the temporary file cannot be
  // made or the target is not a regular file.
  explicit TSafeFileStream(const String& AFileName);
  ~TSafeFileStream() override;
  // A failed write raises EWriteError "Cannot write file "<name>". <reason>".
  Int64 Write(const void* Buffer, Int64 Count) override;
  // Raises EWriteError when the data cannot be made durable, the target is no longer a regular
  // file or cannot be replaced; the target is then unchanged and the stream stays uncommitted.
  void Commit();
  // Makes the data durable and closes the temporary file without replacing the target yet, so
  // that a writer of many files holds no handle per finished file; a later Commit() replaces
  // the target, destruction without it removes the temporary file. Writes after it move
  // nothing. Raises EWriteError when the data cannot be made durable.
  void Seal();
  bool Sealed() const { return FSealed; }
  bool Committed() const { return FCommitted; }
  const String& FileName() const { return FFileName; }

 private:
  String FFileName;
  std::string FTarget;  // the file to replace (symbolic links resolved), in the OS encoding
  std::string FTempName;
  bool FSealed = false;
  bool FCommitted = false;
};

// Holds an exclusive advisory lock on the folder of FileName while it lives, so that programs
// that read a file, change it and replace it (a merging save) wait for each other instead of
// each writing over what the other had just saved. The file itself cannot carry the lock: it
// is replaced by another one. Without a folder to lock, nothing is held.
class TFolderLock {
 public:
  [[nodiscard]] explicit TFolderLock(const String& FileName);
  ~TFolderLock();
  TFolderLock(const TFolderLock&) = delete;
  TFolderLock& operator=(const TFolderLock&) = delete;

 private:
  int FHandle = -1;
};

// Reads a resource embedded in the program (Resources.h). A missing resource raises
// EResNotFound "Resource <Name> not found". The stream is read-only.
class TResourceStream : public TCustomMemoryStream {
  TESSOR_CLASS(TResourceStream, TCustomMemoryStream)
 public:
  TResourceStream(const String& ResName, const String& ResType);
};
