#pragma once

// Open and save dialogs, shown through the Application's prompter.

#include "toolkit/Component.h"

#include <string>

// TOpenOptions bits.
inline constexpr unsigned ofReadOnly = 1u << 0;
inline constexpr unsigned ofOverwritePrompt = 1u << 1;
inline constexpr unsigned ofHideReadOnly = 1u << 2;
inline constexpr unsigned ofNoChangeDir = 1u << 3;
inline constexpr unsigned ofPathMustExist = 1u << 11;
inline constexpr unsigned ofFileMustExist = 1u << 12;
inline constexpr unsigned ofEnableSizing = 1u << 23;

class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* owner);

    const std::string& FileName() const { return m_fileName; }
    void SetFileName(const std::string& name) { m_fileName = name; }
    const std::string& Filter() const { return m_filter; }
    void SetFilter(const std::string& filter) { m_filter = filter; }
    int FilterIndex() const { return m_filterIndex; }
    void SetFilterIndex(int index) { m_filterIndex = index; }
    const std::string& InitialDir() const { return m_initialDir; }
    void SetInitialDir(const std::string& dir) { m_initialDir = dir; }
    const std::string& DefaultExt() const { return m_defaultExt; }
    void SetDefaultExt(const std::string& ext) { m_defaultExt = ext; }
    const std::string& Title() const { return m_title; }
    void SetTitle(const std::string& title) { m_title = title; }
    unsigned Options() const { return m_options; }
    void SetOptions(unsigned options) { m_options = options; }

    // Shows the dialog; true and FileName set when a file was chosen, false (FileName kept)
    // when cancelled.
    bool Execute();

protected:
    virtual bool IsSave() const { return false; }

private:
    std::string m_fileName;
    std::string m_filter;
    int m_filterIndex = 1;
    std::string m_initialDir;
    std::string m_defaultExt;
    std::string m_title;
    unsigned m_options = ofHideReadOnly;
};

class TSaveDialog : public TOpenDialog {
public:
    using TOpenDialog::TOpenDialog;

protected:
    bool IsSave() const override { return true; }
};
