#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "core/CallbackList.h"
#include "core/OvASyncTask.h"
#include "core/OvFunctor.h"
#include "server/grabbers/OvFrameGrabber.h"

/// Owns the frame grabber. Its thread waits a second, then captures a frame in every period and
/// runs the frame callbacks, both under the task's lock. It ends at once if the grabber is not
/// open.
class OvCameraTask : public OvASyncTask {
public:
  enum GrabberType : int { GrabberPXC200 = 0, GrabberSX11 = 1 };

  /// Opens the grabber of that GrabberType, and logs the outcome. `inverted` turns the image by 180
  /// degrees.
  OvCameraTask(int width, int height, bool inverted, int channel, int grabberType);

  /// Waits for the thread, which may sleep out its period first, and then closes the grabber.
  ~OvCameraTask() override;

  /// Starts the thread at idle priority. It is not joinable.
  void runInNewThread() override;
  void* runThread(void* argument) override;

  /// Callbacks are borrowed, and run after every capture, failed ones too, the newest first. Any
  /// thread may add or remove one; that waits for a capture in progress.
  virtual void addCallback(OvFunctor* callback);
  virtual void remCallback(OvFunctor* callback);

  /// For callbacks: the frame just captured as packed RGB, or null when the capture failed. Solid
  /// red when the grabber could not be opened.
  const unsigned char* getImage() const { return image_; }

  bool isOpen() const { return open_; }
  int getWidth() const { return width_; }
  int getHeight() const { return height_; }

  /// Milliseconds from the start of one capture to the start of the next.
  std::atomic<int> period{3000};

private:
  void captureFrame();

  const int width_;
  const int height_;
  std::unique_ptr<OvFrameGrabber> grabber_;
  bool open_ = false;
  CallbackList<OvFunctor> callbacks_;
  std::vector<unsigned char> failureImage_;
  const unsigned char* image_ = nullptr;
};
