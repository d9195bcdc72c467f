/*
 * Writes lines to standard output in the order they were added, although some must wait for ROM
 * checksums made by a hash pool. AddFactsLine queues finished text and AddImageFacts queues a line
 * together with its pool job; both then write out what is ready at the front. Text gathers in
 * Output and leaves in chunks, so FinishFactsLines has to come last, to wait for the remaining
 * jobs and hand over the rest.
 */
#include "tools/facts_lines.h"

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

#include "image/hash_pool.h"
#include "image/rom_checksums.h"
#include "platform/standard_streams.h"

namespace cartola {

namespace {

// ROM bytes under way at once (one larger ROM goes alone).
constexpr int64_t RomBudget = 16 << 20;
// Lines go out in writes of about this many bytes, not one write each.
constexpr size_t OutputChunk = 65536;

}  // namespace

struct FactsLinesState {
  struct Waiting {
    std::string Line;  // the finished line, or the failure while its ROM is under way
    std::string Error;
    bool UnderWay = false;
    size_t Job = 0;
    ImageInfo Info;
    // Kept as a pointer, so the database must outlive the wait for this line.
    const FactsDatabase* Database = nullptr;
    JsonObject Object;
    PartLengths Parts;
    int64_t RomBytes = 0;
  };
  std::deque<Waiting> Lines;
  std::string Output;  // lines written, not yet handed to standard output
  int64_t RomBytesUnderWay = 0;
  bool AllRead = true;
  HashPool Pool;  // last: stopped before the lines it fills go
};

FactsLines::FactsLines() : State(new FactsLinesState) {}
FactsLines::~FactsLines() = default;

namespace {

void FlushOutput(FactsLinesState& state) {
  if (!state.Output.empty()) WriteStandardOutput(state.Output);
  state.Output.clear();
}

// Needs a non-empty queue. It may be called before the first line's job is done; taking the result
// then has to wait for it.
void WriteFirst(FactsLinesState& state) {
  FactsLinesState::Waiting& first = state.Lines.front();
  if (first.UnderWay) {
    const HashDone done = HashPoolTake(state.Pool, first.Job);
    state.RomBytesUnderWay -= first.RomBytes;
    if (done.Read) {
      PartSums sums;
      sums.Prg = {done.Sums[0].Crc, done.Sums[0].Sha, first.Parts.Prg};
      sums.Chr = {done.Sums[1].Crc, done.Sums[1].Sha, first.Parts.Chr};
      sums.Whole = {done.Sums[2].Crc, done.Sums[2].Sha, first.RomBytes};
      PutRomFactsFrom(first.Info, *first.Database, sums, first.Object);
      first.Line = Line(first.Object);
      first.Error.clear();
    } else {
      // Line and Error still hold the texts given to AddImageFacts, and these go out instead of
      // the facts.
      state.AllRead = false;
    }
  }
  if (!first.Error.empty()) {
    FlushOutput(state);  // the lines before it come first
    WriteStandardErrorLine(first.Error);
  }
  state.Output += first.Line;
  if (state.Output.size() >= OutputChunk) FlushOutput(state);
  state.Lines.pop_front();
}

// Writes the lines whose turn has come and whose facts are done.
void WriteDone(FactsLinesState& state) {
  // Stops at the first job still running, even when later ones are done, since their lines may not
  // overtake it.
  while (!state.Lines.empty() &&
         (!state.Lines.front().UnderWay || HashPoolIsDone(state.Pool, state.Lines.front().Job)))
    WriteFirst(state);
}

// With Wanted at 8, 36 lines may be queued before AddImageFacts writes out the oldest.
size_t MostWaiting(const FactsLinesState& state) { return 4 * state.Pool.Wanted + 4; }

}  // namespace

void AddFactsLine(FactsLines& lines, std::string line, std::string error) {
  FactsLinesState& state = *lines.State;
  FactsLinesState::Waiting waiting;
  waiting.Line = std::move(line);
  waiting.Error = std::move(error);
  state.Lines.push_back(std::move(waiting));
  WriteDone(state);
}

void AddImageFacts(FactsLines& lines, const ImageInfo& info, const FactsDatabase& database, JsonObject object,
                   std::string failure, std::string error) {
  FactsLinesState& state = *lines.State;
  std::vector<HashPiece> pieces;
  int64_t romBytes = 0;
  for (const RomPiece& piece : RomPiecesOf(info)) {
    pieces.push_back({piece.FileName, piece.Offset, piece.Length});
    romBytes += std::max<int64_t>(piece.Length, 0);
  }
  // With 12 MB under way a 6 MB ROM would make 18, over the budget of 16, so the oldest lines are
  // finished first. An empty queue ends the loop, which lets an oversized ROM through.
  while (!state.Lines.empty() &&
         (state.Lines.size() >= MostWaiting(state) || state.RomBytesUnderWay + romBytes > RomBudget))
    WriteFirst(state);
  FactsLinesState::Waiting waiting;
  waiting.Line = std::move(failure);
  waiting.Error = std::move(error);
  waiting.UnderWay = true;
  waiting.Info = info;
  waiting.Database = &database;
  waiting.Object = std::move(object);
  waiting.Parts = PartLengthsOf(info, romBytes);
  waiting.RomBytes = romBytes;
  const PartLengths& parts = waiting.Parts;
  // The order matches Sums[0] to Sums[2] in WriteFirst. With 32768 PRG and 8192 CHR bytes in a ROM
  // of 40960, the ranges start at 0, 32768 and 0.
  waiting.Job = HashPoolRead(state.Pool, std::move(pieces),
                             {HashRange{0, static_cast<size_t>(parts.Prg)},
                              HashRange{static_cast<size_t>(parts.Prg), static_cast<size_t>(parts.Chr)},
                              HashRange{0, static_cast<size_t>(romBytes)}});
  state.RomBytesUnderWay += romBytes;
  state.Lines.push_back(std::move(waiting));
  WriteDone(state);
}

bool FinishFactsLines(FactsLines& lines) {
  FactsLinesState& state = *lines.State;
  while (!state.Lines.empty()) WriteFirst(state);
  FlushOutput(state);
  return state.AllRead;
}

}  // namespace cartola
