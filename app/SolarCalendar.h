// Solar (Persian) calendar arithmetic of the calendar panel ZVSunCalendar: conversion of
// Gregorian dates, leap years, validation of typed dates, day differences, weekdays and off
// days. The panel derives from this class; everything here works without a window.
//
// Date texts are "yyyy/mm/dd" with a four-digit solar year. Typed dates may give the year
// with one or two digits (00-59 mean 14yy, 60-99 mean 13yy) or three (the last two count).
// Typed years are accepted from MinYear to MaxYear, the range of the published official
// tables; the arithmetic itself continues the same cycle beyond it.
#pragma once

#include <array>
#include <vector>

#include "platform/rtl/System.h"

class ZVSunCalendarArithmetic {
 public:
  static constexpr Integer MinYear = 1206;
  static constexpr Integer MaxYear = 1498;
  // Saturday first, as the month grid's columns.
  static const std::array<String, 7> WeekDayNames;
  // Farvardin (1) .. Esfand (12), at index Month - 1.
  static const std::array<String, 12> MonthNames;
  // Any date; its weekday is Saturday (weekday index 0).
  static const String ReferenceDate;

  virtual ~ZVSunCalendarArithmetic() = default;

  // Leap-year test of a solar year (a one- or two-digit year is read as typed dates are).
  bool IsKabise(Integer Sal) const;
  // Gregorian "Y/M/D" (any number of digits, leading zeros allowed) to a solar date text.
  // Raises EConvertError when the text is not a valid Gregorian date.
  String ToFarsiDate(const String& eng_date) const;
  // Today's solar date from the platform's clock.
  String TodayDate() const;

  // Validates a typed date and normalises it in place to "yyyy/mm/dd". A refused date
  // shows its message through ShowDateError and answers false (an empty text silently).
  bool CheckDate(String& FDate);
  // The normalised form of s, or empty when s is shorter than 5 characters or refused.
  String StrTo10CharFormat(const String& s);
  // Date1 minus Date2 in days; -1 when either date is refused.
  Integer Dec(const String& Date1, const String& Date2);
  // Weekday index, 0 = Saturday .. 6 = Friday; 0 for a refused date.
  Integer WeekDayIndex(const String& Date);
  String WhatDayIsIt(const String& t1);
  // Friday, or a date in the off-day list (compared as normalised text).
  bool IsOffDay(const String& Date);
  // Dec(Date1, Date2) with its size lowered by the off days listed between the two dates (both
  // included, each day once, never below 0): the sign follows Dec, so WorkDays(a, b) is
  // -WorkDays(b, a). -1 when either date is refused.
  Integer WorkDays(const String& Date1, const String& Date2);
  // Overlap of Date1..Date2 and Date3..Date4 (each range in either order): Date5 and Date6
  // receive its first and last day (both the later first day when they do not overlap);
  // answers Dec(Date5, Date6), the negated length; -1 when a date is refused.
  Integer Intersect(const String& Date1, const String& Date2, const String& Date3,
                    const String& Date4, String& Date5, String& Date6);

  // Days of a solar month (1..12) in a year; EArgumentOutOfRangeException for another month.
  Integer MonthDays(Integer Year, Integer Month) const;
  // Decimal text with "0" in front unless it is exactly two characters long (5 -> 05,
  // 12 -> 12, 2012 -> 02012).
  static String TwoDigits(Integer Value);
  // The normalised date text yyyy/mm/dd (month and day through TwoDigits).
  static String DateText(Int64 Year, Integer Month, Integer Day);

  // Off days as normalised date texts.
  std::vector<String>& OffDayList() { return FOffDayList; }
  const std::vector<String>& OffDayList() const { return FOffDayList; }

 protected:
  // A refused date's message; the panel shows it in an error box.
  virtual void ShowDateError(const String& Msg);

 private:
  std::vector<String> FOffDayList;
};
