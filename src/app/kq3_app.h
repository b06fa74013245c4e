// The application object: start-up in its fixed order, and the objects that live as long as the
// program (the document and the main frame).
#pragma once

#include <memory>

#include "app/kq3_doc.h"
#include "app/main_frame.h"

namespace app {

inline constexpr char SOCKETS_FAILED_TEXT[] = "Failed to Initialize Sockets";

class CKq3App {
 public:
  CKq3App();
  ~CKq3App();
  CKq3App(const CKq3App&) = delete;
  CKq3App& operator=(const CKq3App&) = delete;

  // Runs on the UI thread inside the window layer's loop, so that message boxes shown during the
  // frame's creation are modal and answerable. True when the main frame exists.
  bool InitInstance();

  // Ends the frame (and with it the receive thread and the board link) before the process ends.
  void ExitInstance();

  CMainFrame* MainFrame() const { return frame_.get(); }

 private:
  std::unique_ptr<CKq3Doc> document_;
  std::unique_ptr<CMainFrame> frame_;
};

// The process's application object while it exists.
CKq3App* TheApp();

}  // namespace app
