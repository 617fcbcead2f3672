// Scoped states of the window: the hourglass cursor and a suspended grid.
// Both come back however the scope is left.
#pragma once

#include "joblist/job_grid.h"
#include "platform/desktop.h"

namespace kelvo {

class HourGlass {
 public:
  explicit HourGlass(Desktop& desktop) : desktop_(desktop) { desktop_.SetCursor(CursorShape::kHourGlass); }
  ~HourGlass() { desktop_.SetCursor(CursorShape::kDefault); }
  HourGlass(const HourGlass&) = delete;
  HourGlass& operator=(const HourGlass&) = delete;

 private:
  Desktop& desktop_;
};

class RedrawSuspension {
 public:
  explicit RedrawSuspension(JobGrid& grid) : grid_(grid) { grid_.SuspendRedraw(); }
  ~RedrawSuspension() { grid_.ResumeRedraw(); }
  RedrawSuspension(const RedrawSuspension&) = delete;
  RedrawSuspension& operator=(const RedrawSuspension&) = delete;

 private:
  JobGrid& grid_;
};

}  // namespace kelvo
