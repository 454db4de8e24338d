/*
 * Simulates draws on an in-memory copy of the store's draw mode, prize numbers and win counts. It
 * uses the stored prize table, or the default one, and starts from the steady clock's current
 * time. It returns the formatted table without writing anything.
 */
#include "app/simulate_command.h"

#include "draw/draw_generator.h"
#include "draw/prize_draw.h"
#include "draw/simulation.h"
#include "records/settings_store.h"

namespace rotafor {

std::string simulateCommand(const std::string& dataDirectory, long long draws) {
    const settings::SettingsStore store(dataDirectory);
    draw::MemoryDrawRecords copy(store.drawMode(), store.prizeNumbers(), store.winCounts());
    const draw::PrizeTable weights = store.prizeTable().value_or(draw::kDefaultPrizeTable);
    draw::SteadyMillisecondClock clock;
    return draw::formatSimulation(draw::simulateDraws(copy, weights, draws, clock.now()));
}

}  // namespace rotafor
