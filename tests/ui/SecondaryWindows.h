#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class Main;
class QWidget;
class UiDialogs;

// The program's secondary windows, each made as the program makes it: with the main window
// as parent where the program gives it one. The GEDCOM window asks for its file when shown,
// so it is listed only with the dialogs that cancel that question.
using MakeWindow = std::function<QWidget*()>;
std::vector<std::pair<const char*, MakeWindow>> SecondaryWindows(Main* main, UiDialogs* gedcomDialogs = nullptr);

// Makes the window, kept by the test (it is not deleted when closed), and shows it.
std::unique_ptr<QWidget> ShowSecondaryWindow(const MakeWindow& make);
