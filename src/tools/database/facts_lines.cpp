// Tool i's lines in the order of its arguments, their ROM sums made on the
// hashing pool (rom_facts.h).
#include <algorithm>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "database/hash_pool.h"
#include "image/file_services.h"
#include "image/image_bytes.h"
#include "platform/standard_streams.h"
#include "screen/dialogs.h"
#include "tools/database/rom_facts.h"
#include "tools/database/rom_facts_steps.h"

namespace cartola {

namespace {

// A ROM larger than this is summed on this thread; archive members' bytes
// waiting are held within it.
constexpr int64_t RomBudget = 16 << 20;
// Lines go out in writes of about this many bytes, not one write each.
constexpr size_t OutputChunk = 65536;

constexpr size_t NoRange = SIZE_MAX;

// What one image's job reads and sums: every ROM candidate (a range each, in
// their order), then the shown candidate's PRG and CHR where they are ranges
// of their own.
struct RomJob {
  std::vector<HashPiece> Pieces;
  std::vector<HashRange> Ranges;
  size_t Shown = 0;
  size_t Prg = NoRange, Chr = NoRange;  // NoRange: no bytes; the whole ROM's range where it is the whole
  PartLengths Parts;
  int64_t Bytes = 0;  // read
};

// Where every candidate is one stretch of the same file, that file's span
// of them is read once; else each candidate's pieces one after another.
void PlaceCandidates(const std::vector<RomCandidate>& candidates, RomJob& job) {
  const std::string& file = candidates.front().Pieces.empty() ? "" : candidates.front().Pieces.front().FileName;
  bool oneFile = !file.empty();
  int64_t first = INT64_MAX, end = 0;
  for (const RomCandidate& candidate : candidates) {
    oneFile = oneFile && candidate.Pieces.size() == 1 && candidate.Pieces.front().FileName == file;
    for (const RomPiece& piece : candidate.Pieces) {
      if (piece.Length <= 0) continue;
      first = std::min(first, piece.Offset);
      end = std::max(end, piece.Offset + piece.Length);
    }
  }
  if (oneFile && end > first) {
    job.Pieces.push_back({file, first, end - first});
    for (const RomCandidate& candidate : candidates) {
      const RomPiece& piece = candidate.Pieces.front();
      const int64_t length = std::max<int64_t>(piece.Length, 0);
      job.Ranges.push_back({static_cast<size_t>(length > 0 ? piece.Offset - first : 0), static_cast<size_t>(length)});
    }
    job.Bytes = end - first;
    return;
  }
  size_t offset = 0;
  for (const RomCandidate& candidate : candidates) {
    const size_t length = static_cast<size_t>(RomLength(candidate.Pieces));
    job.Ranges.push_back({offset, length});
    offset += length;
    for (const RomPiece& piece : candidate.Pieces)
      if (piece.Length > 0) job.Pieces.push_back({piece.FileName, piece.Offset, piece.Length});
  }
  job.Bytes = static_cast<int64_t>(offset);
}

RomJob RomJobOf(const ImageInfo& info, const std::vector<RomCandidate>& candidates) {
  RomJob job;
  PlaceCandidates(candidates, job);
  job.Shown = ShownCandidate(candidates);
  const HashRange whole = job.Ranges[job.Shown];
  job.Parts = PartLengthsOf(info, static_cast<int64_t>(whole.Length));
  const size_t prg = static_cast<size_t>(job.Parts.Prg), chr = static_cast<size_t>(job.Parts.Chr);
  // A part that is the whole ROM takes the whole ROM's sums.
  if (prg == whole.Length) {
    job.Prg = job.Shown;
  } else if (prg > 0) {
    job.Prg = job.Ranges.size();
    job.Ranges.push_back({whole.Offset, prg});
  }
  if (prg == 0 && chr == whole.Length) {
    job.Chr = job.Shown;
  } else if (chr > 0) {
    job.Chr = job.Ranges.size();
    job.Ranges.push_back({whole.Offset + prg, chr});
  }
  return job;
}

// The pieces' bytes read through the image-bytes seam on this thread (an
// archive member is unpacked once, by the loader). False when one cannot be.
bool ReadThroughSeam(const std::vector<HashPiece>& pieces, std::vector<uint8_t>& bytes) {
  for (const HashPiece& piece : pieces)
    if (!AppendImageBytes(piece.FileName, piece.Offset, piece.Length, bytes)) return false;
  return true;
}

}  // namespace

struct FactsLinesState {
  struct Waiting {
    std::string Line;  // the finished line, or the failure while its ROM is under way
    std::string Error;
    bool UnderWay = false;
    size_t Job = 0;
    ImageInfo Info;
    JsonObject Object;
    std::vector<RomCandidate> Candidates;
    RomJob Rom;
    std::vector<uint8_t> Bytes;  // an archive member's, handed to the pool as they are
  };
  FactsDatabase* Database = nullptr;
  std::deque<Waiting> Lines;
  std::string Output;    // lines made, not yet handed to standard output
  size_t HeldBytes = 0;  // what the waiting archive members hold
  bool AllRead = true;
  HashPool Pool;  // last: stopped before the bytes its jobs read go
};

FactsLines::FactsLines(FactsDatabase& database) : State(new FactsLinesState) { State->Database = &database; }
FactsLines::~FactsLines() = default;

namespace {

bool OutputFailed() { return !StandardStreamFailure().empty(); }

void FlushOutput(FactsLinesState& state) {
  if (!state.Output.empty() && !OutputFailed()) WriteStandardOutput(state.Output);
  state.Output.clear();
}

RomSums PartOf(const HashDone& done, size_t range, int64_t length) {
  if (range == NoRange) return RomSums{};
  return {done.Sums[range].Crc, done.Sums[range].Sha, length};
}

// The image's facts from its job, as PutRomFacts makes them. False where
// they cannot be made from it: a candidate not read, or one not shown
// chosen (whose PRG and CHR the job did not sum).
bool FactsFromJob(const FactsDatabase& database, FactsLinesState::Waiting& waiting, const HashDone& done) {
  if (!done.Read) return false;
  const std::vector<RomCandidate>& candidates = waiting.Candidates;
  std::vector<RomSums> sums(candidates.size());
  for (size_t i = 0; i < candidates.size(); ++i)
    sums[i] = PartOf(done, i, static_cast<int64_t>(waiting.Rom.Ranges[i].Length));
  const Database& games = database.Games;
  const size_t chosen = ChosenCandidate(games, candidates, sums);
  if (chosen != waiting.Rom.Shown) return false;
  ImageCheck check;
  check.Whole = sums[chosen];
  check.Rom = candidates[chosen];
  ClassifyCheck(waiting.Info, games, check);
  const PartSums parts{PartOf(done, waiting.Rom.Prg, waiting.Rom.Parts.Prg),
                       PartOf(done, waiting.Rom.Chr, waiting.Rom.Parts.Chr)};
  PutCheckedRomFacts(database, check, parts, waiting.Object);
  return true;
}

// The line of an image whose facts are made here and now.
void FactsHereAndNow(FactsLinesState& state, FactsLinesState::Waiting& waiting) {
  if (PutRomFacts(waiting.Info, *state.Database, waiting.Object).empty()) {
    waiting.Line = Line(waiting.Object);
    waiting.Error.clear();
  } else {
    state.AllRead = false;
  }
}

const FactsDatabase& Ready(FactsLinesState& state) {
  if (FactsDatabaseSettled(*state.Database) && !state.Database->Pending) return *state.Database;
  const std::string problem = SettleFactsDatabase(*state.Database);
  if (!problem.empty()) {
    for (const FactsLinesState::Waiting& waiting : state.Lines)
      if (waiting.UnderWay) HashPoolTake(state.Pool, waiting.Job);
    ErrorBox(problem);
  }
  return *state.Database;
}

void WriteFirst(FactsLinesState& state) {
  const FactsDatabase& database = Ready(state);
  FactsLinesState::Waiting& first = state.Lines.front();
  if (first.UnderWay) {
    const HashDone done = HashPoolTake(state.Pool, first.Job);
    state.HeldBytes -= first.Bytes.size();
    if (FactsFromJob(database, first, done)) {
      first.Line = Line(first.Object);
      first.Error.clear();
    } else {
      FactsHereAndNow(state, first);
    }
  }
  if (!first.Error.empty()) {
    FlushOutput(state);  // the lines before it come first
    if (!OutputFailed()) WriteStandardErrorLine(first.Error);
  }
  state.Output += first.Line;
  if (state.Output.size() >= OutputChunk) FlushOutput(state);
  state.Lines.pop_front();
}

// Writes the lines whose turn has come and whose facts are done, once the
// database is loaded.
void WriteDone(FactsLinesState& state) {
  while (!state.Lines.empty() && FactsDatabaseSettled(*state.Database) &&
         (!state.Lines.front().UnderWay || HashPoolIsDone(state.Pool, state.Lines.front().Job)))
    WriteFirst(state);
}

// Lines under way: enough to keep every thread of the pool busy while the
// next files load; many more while the database loads (a line waiting for
// it holds its sums alone).
size_t MostWaiting(const FactsLinesState& state) {
  const size_t busy = 4 * state.Pool.Wanted + 4;
  return FactsDatabaseSettled(*state.Database) ? busy : std::max<size_t>(2048, busy);
}

}  // namespace

void AddFactsLine(FactsLines& lines, std::string line, std::string error) {
  FactsLinesState& state = *lines.State;
  if (OutputFailed()) return;  // nowhere to go
  FactsLinesState::Waiting waiting;
  waiting.Line = std::move(line);
  waiting.Error = std::move(error);
  state.Lines.push_back(std::move(waiting));
  WriteDone(state);
}

void AddImageFacts(FactsLines& lines, const ImageInfo& info, JsonObject object, std::string failure,
                   std::string error) {
  FactsLinesState& state = *lines.State;
  if (OutputFailed()) return;  // nowhere to go
  FactsLinesState::Waiting waiting;
  waiting.Line = std::move(failure);
  waiting.Error = std::move(error);
  waiting.Info = info;
  waiting.Object = std::move(object);
  waiting.Candidates = RomCandidatesOf(info);
  if (!waiting.Candidates.empty()) waiting.Rom = RomJobOf(info, waiting.Candidates);
  const int64_t bytes = waiting.Rom.Bytes;
  const bool onPool = !waiting.Candidates.empty() && bytes <= RomBudget &&
                      (!info.InArchive || ReadThroughSeam(waiting.Rom.Pieces, waiting.Bytes));
  if (!onPool) {
    Ready(state);
    FactsHereAndNow(state, waiting);
    state.Lines.push_back(std::move(waiting));
    WriteDone(state);
    return;
  }
  while (!state.Lines.empty() && (state.Lines.size() >= MostWaiting(state) || state.HeldBytes > RomBudget))
    WriteFirst(state);
  waiting.UnderWay = true;
  state.HeldBytes += waiting.Bytes.size();
  state.Lines.push_back(std::move(waiting));
  FactsLinesState::Waiting& added = state.Lines.back();
  std::vector<HashRange> ranges = added.Rom.Ranges;
  // A member's bytes are the pool's as they are; a file's the pool reads.
  added.Job = info.InArchive ? HashPoolAdd(state.Pool, added.Bytes.data(), std::move(ranges))
                             : HashPoolRead(state.Pool, added.Rom.Pieces, std::move(ranges));
  WriteDone(state);
}

const FactsDatabase& ReadyFactsDatabase(FactsLines& lines) { return Ready(*lines.State); }

bool FinishFactsLines(FactsLines& lines) {
  FactsLinesState& state = *lines.State;
  Ready(state);
  while (!state.Lines.empty()) WriteFirst(state);
  FlushOutput(state);
  return state.AllRead;
}

}  // namespace cartola
