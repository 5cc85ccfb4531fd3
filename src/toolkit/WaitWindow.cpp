#include "toolkit/WaitWindow.h"

#include "toolkit/Delay.h"
#include "toolkit/Form.h"
#include "toolkit/StdCtrls.h"

namespace toolkit {

WaitWindow::WaitWindow(const std::string& text, Placement placement)
    : m_form(std::make_unique<TForm>(nullptr)) {
    TForm& form = *m_form;
    form.SetBorderStyle(bsSizeToolWin);
    form.SetCaption("");
    form.SetWidth(300);
    form.SetHeight(80);
    form.SetPosition(poDesktopCenter);

    m_label = new TLabel(&form); // owned and freed by the window
    m_label->SetWidth(form.ClientWidth() - 20);
    m_label->SetHeight(13);
    m_label->SetLeft(30);
    m_label->SetTop((form.ClientHeight() - m_label->Height()) / 2);
    m_label->SetParent(&form);
    m_label->SetCaption(text);

    if (placement == Placement::OnTop) {
        form.SetFormStyle(fsStayOnTop);
    }
    form.Show();
    DelayMs(1);
}

WaitWindow::~WaitWindow() = default;

} // namespace toolkit
