// QtMessageBoxes: real modal message boxes, for the window layer.
#pragma once

#include "platform/message/MessageBoxes.h"

class QWidget;

class QtMessageBoxes final : public message::MessageBoxes {
public:
    explicit QtMessageBoxes(QWidget* owner = nullptr);
    void show(std::string const& text, std::string const& caption, message::Icon icon) override;
    void setOwner(QWidget* owner) { m_owner = owner; }

private:
    QWidget* m_owner;
};
