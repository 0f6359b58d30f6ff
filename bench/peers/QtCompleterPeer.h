// Qt's completer over a string list model, attached to a line edit: the peer of the drop-down
// editors' completion and popup. The same items go to an editor of ours in the same benchmark
// binary; the interface names no Qt type, so the benchmarks that call it stay outside the
// backend, and any editor can be measured against it.
#pragma once

#include <memory>
#include <string>
#include <vector>

class TQtCompleterPeer {
 public:
  // A shown line edit with a completer over Items (ignoring case, in the items' order).
  explicit TQtCompleterPeer(const std::vector<std::u16string>& Items);
  ~TQtCompleterPeer();
  TQtCompleterPeer(const TQtCompleterPeer&) = delete;
  TQtCompleterPeer& operator=(const TQtCompleterPeer&) = delete;

  // Opens the completer's list over every item and paints it once.
  void OpenAndPaint();
  void Close();
  // The edit emptied, ready for typing.
  void Clear();
  // One character as the keyboard gives it (press and release with its text), then the events
  // it caused: the completer completes the edit's text inline.
  void TypeChar(char16_t C);
  std::u16string Text() const;
  // Rows the open list showed when it was painted.
  int ShownRows() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};
