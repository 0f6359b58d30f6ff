// Prepared pages turned into the page objects Qt's PDF writer draws (bench/peers/QtPdfPeer.h):
// every memo (fill, text, frame sides), line and picture of every band, in the export's points,
// with the memos' font files and the pictures handed to the peer once.
#pragma once

#include <vector>

#include "bench/peers/QtPdfPeer.h"

class TfrxPreviewPages;

struct TPeerDocument {
  std::vector<std::vector<TPdfPeerObject>> Pages;
  double PageWidth = 0, PageHeight = 0;  // points, of the first page
  long Objects = 0;                      // objects on all pages
  long Texts = 0;                        // of them, boxes with text
};

TPeerDocument PeerPagesOf(TfrxPreviewPages* Pages, TQtPdfPeer& Peer);
