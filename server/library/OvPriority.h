#pragma once

/// How much a configuration parameter matters to the user.
class OvPriority {
public:
  enum Priority : int { Important, Normal, Trivial };

  /// "Unknown" for a number that is no Priority.
  static const char* getPriorityName(int priority) {
    switch (priority) {
      case Important:
        return "Important";
      case Normal:
        return "Normal";
      case Trivial:
        return "Trivial";
      default:
        return "Unknown";
    }
  }
};
