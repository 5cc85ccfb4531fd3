#pragma once

// The peer of each control kind. The factory picks one by the control's class; each peer is
// constructed here but attached (placed, filled, shown) by the factory.

#include "toolkit/qt/WidgetPeer.h"

#include <memory>

class TBevel;
class TButton;
class TCheckBox;
class TCheckListBox;
class TComboBox;
class TDateTimePicker;
class TEdit;
class TForm;
class TGroupBox;
class TImage;
class TLabel;
class TListView;
class TMemo;
class TPanel;
class TSpeedButton;
class TStatusBar;

namespace toolkit::qt {

std::unique_ptr<WidgetPeer> MakeFormPeer(PeerHost& host, TForm& form);
std::unique_ptr<WidgetPeer> MakeLabelPeer(PeerHost& host, TLabel& label);
std::unique_ptr<WidgetPeer> MakeButtonPeer(PeerHost& host, TButton& button);
std::unique_ptr<WidgetPeer> MakeSpeedButtonPeer(PeerHost& host, TSpeedButton& button);
std::unique_ptr<WidgetPeer> MakeEditPeer(PeerHost& host, TEdit& edit);
std::unique_ptr<WidgetPeer> MakeMemoPeer(PeerHost& host, TMemo& memo);
std::unique_ptr<WidgetPeer> MakeComboBoxPeer(PeerHost& host, TComboBox& comboBox);
std::unique_ptr<WidgetPeer> MakeCheckBoxPeer(PeerHost& host, TCheckBox& checkBox);
std::unique_ptr<WidgetPeer> MakePanelPeer(PeerHost& host, TPanel& panel);
std::unique_ptr<WidgetPeer> MakeGroupBoxPeer(PeerHost& host, TGroupBox& groupBox);
std::unique_ptr<WidgetPeer> MakeBevelPeer(PeerHost& host, TBevel& bevel);
std::unique_ptr<WidgetPeer> MakeImagePeer(PeerHost& host, TImage& image);
std::unique_ptr<WidgetPeer> MakeListViewPeer(PeerHost& host, TListView& listView);
std::unique_ptr<WidgetPeer> MakeCheckListBoxPeer(PeerHost& host, TCheckListBox& listBox);
std::unique_ptr<WidgetPeer> MakeDateTimePickerPeer(PeerHost& host, TDateTimePicker& picker);
std::unique_ptr<WidgetPeer> MakeStatusBarPeer(PeerHost& host, TStatusBar& statusBar);
// Any other control: a plain widget that holds its children.
std::unique_ptr<WidgetPeer> MakeGenericPeer(PeerHost& host, TControl& control);

} // namespace toolkit::qt
