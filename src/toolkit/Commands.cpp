#include "toolkit/Commands.h"

namespace toolkit {

CommandScope::CommandScope(CommandState& state) : m_state(state) {
    m_state.m_floors.push_back(m_state.m_modalLevel);
}

CommandScope::~CommandScope() {
    m_state.m_floors.pop_back();
}

ModalScope::ModalScope(CommandState& state) : m_state(state), m_level(state.m_modalLevel + 1) {
    m_state.m_modalLevel = m_level;
}

ModalScope::~ModalScope() {
    m_state.m_modalLevel = m_level - 1;
}

} // namespace toolkit
