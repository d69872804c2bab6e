/*
 * Builds a game state from a small text picture, draws a game back as such a picture, and checks
 * whole boards for the tests. Both directions go through the same list of row strings, so a drawn
 * game and a normalised expected picture can be compared as plain text. Reading a picture sizes
 * and builds the board first, then recovers the order of the chain by a path search from tail to
 * head, and only then fills in the chain, the marks and the remaining fields. Cells count from 1
 * with y growing downwards; 0 and size + 1 are the rim. The checkers return a result with a
 * message, so the calling test decides how to fail.
 */
#include "BoardPicture.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>

namespace vermo::testing {

namespace {

// Blanks and empty lines vanish, so an indented raw string works: " T o\n\n . H" gives "To" and
// ".H".
std::vector<std::string> Rows(std::string_view picture) {
    std::vector<std::string> rows;
    std::string row;
    // The added newline flushes a last row that has no line end of its own.
    for (const char c : std::string(picture) + '\n') {
        if (c == '\n') {
            if (!row.empty())
                rows.push_back(row);
            row.clear();
        } else if (!std::isspace(static_cast<unsigned char>(c))) {
            row += c;
        }
    }
    return rows;
}

// Each row is preceded by a newline, so a picture in a failure message starts on a line of its
// own; no rows give an empty string.
std::string Join(const std::vector<std::string>& rows) {
    std::string out;
    for (const std::string& row : rows) {
        out += '\n';
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0)
                out += ' ';
            out += row[i];
        }
    }
    return out;
}

// Follows the body from the tail to the head; counts the paths that use every body cell once.
class ChainFinder {
public:
    // Keeps a reference to the rows, so the caller's vector must outlive the finder.
    ChainFinder(const std::vector<std::string>& rows, Cell tail, Cell head, int bodyCells)
        : rows(rows), head(head), bodyCells(bodyCells) {
        path.push_back(tail);
    }

    // Backtracking search: each call extends the path by one unused body cell and takes it off
    // again, so the path is back to the tail alone when the outermost call returns.
    int Search() {
        const Cell at = path.back();
        // The length test rejects shortcuts. With T above H and two o cells to their right, T
        // already touches H, but a path of 1 is not 2 + 1; only the way round through both o cells
        // counts.
        if (static_cast<int>(path.size()) == bodyCells + 1 && Adjacent(at, head)) {
            // Only the first path is kept; a second one merely raises the count.
            if (++found == 1) {
                chain = path;
                chain.push_back(head);
            }
            return found;
        }
        // Stops at the second path, since the caller only needs to tell one from several. A 3 by 3
        // picture with T and H in opposite corners and o elsewhere has two, by rows and by
        // columns.
        for (int direction = 0; direction < 4 && found < 2; ++direction) {
            const Cell next = Step(at, direction);
            if (Body(next) && !Used(next)) {
                path.push_back(next);
                Search();
                path.pop_back();
            }
        }
        return found;
    }

    std::vector<Cell> chain;

private:
    static bool Adjacent(Cell a, Cell b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y) == 1; }
    // The bounds come first because a step may leave the picture. Only o cells qualify, so the
    // path cannot run over the head or back onto the tail.
    bool Body(Cell c) const {
        return c.y >= 1 && c.y <= static_cast<int>(rows.size()) && c.x >= 1 &&
               c.x <= static_cast<int>(rows[c.y - 1].size()) && rows[c.y - 1][c.x - 1] == 'o';
    }
    bool Used(Cell c) const {
        for (const Cell& p : path)
            if (p == c)
                return true;
        return false;
    }

    const std::vector<std::string>& rows;
    Cell head;
    int bodyCells;
    std::vector<Cell> path;
    int found = 0;
};

} // namespace

Cell Step(Cell from, int direction) {
    switch (direction) {
    case 0:
        return {from.x + 1, from.y};
    case 1:
        return {from.x, from.y - 1};
    case 2:
        return {from.x - 1, from.y};
    case 3:
        return {from.x, from.y + 1};
    }
    // A non-fatal failure: the test is marked failed but carries on with the unmoved cell.
    ADD_FAILURE() << "no direction " << direction;
    return from;
}

// A failed assertion returns from this function only; the calling test continues, with the game
// perhaps only partly set up.
void FromPicture(Game& game, std::string_view picture) {
    const std::vector<std::string> rows = Rows(picture);
    ASSERT_FALSE(rows.empty()) << "empty picture";
    for (const std::string& row : rows)
        ASSERT_EQ(row.size(), rows[0].size()) << "ragged picture:" << Join(rows);

    // The size must be set before the board is built from it. Equal row lengths, checked above,
    // keep every cell lookup below in range.
    game.BoardWidth = game.PendingBoardWidth = static_cast<int>(rows[0].size());
    game.BoardHeight = game.PendingBoardHeight = static_cast<int>(rows.size());
    game.BuildBoard();

    // Food that no F overwrites stays at (0, 0), a rim corner.
    Cell head{}, tail{}, food{};
    bool hasHead = false, hasTail = false, headMarked = true, tailMarked = true;
    int bodyCells = 0;
    for (int y = 1; y <= game.BoardHeight; ++y) {
        for (int x = 1; x <= game.BoardWidth; ++x) {
            const char c = rows[y - 1][x - 1];
            switch (c) {
            case 'H':
            case 'h':
                ASSERT_FALSE(hasHead) << "two heads";
                hasHead = true, head = {x, y}, headMarked = c == 'H';
                break;
            case 'T':
            case 't':
                ASSERT_FALSE(hasTail) << "two tails";
                hasTail = true, tail = {x, y}, tailMarked = c == 'T';
                break;
            case 'o':
                ++bodyCells;
                break;
            case 'F':
                food = {x, y};
                break;
            case '.':
                break;
            default:
                FAIL() << "unknown cell '" << c << "' in" << Join(rows);
            }
        }
    }
    ASSERT_TRUE(hasHead) << "no head in" << Join(rows);

    std::vector<Cell> chain{head};
    if (hasTail) {
        ChainFinder finder(rows, tail, head, bodyCells);
        const int paths = finder.Search();
        // 0 means that some o cell is cut off or no path ends beside H; 2 means the order is
        // ambiguous.
        ASSERT_EQ(paths, 1) << "the chain from T to H must be one path through every o:"
                            << Join(rows);
        chain = finder.chain;
    } else {
        ASSERT_EQ(bodyCells, 0) << "body without a tail";
    }

    game.Chain.clear();
    for (const Cell& cell : chain)
        game.Chain.push_back(cell);
    // Marks every square first, then clears the cells drawn as t or h.
    for (const Cell& cell : chain)
        game.Board.at(cell) = 1;
    if (hasTail && !tailMarked)
        game.Board.at(tail) = 0;
    if (!headMarked)
        game.Board.at(head) = 0;

    game.Length = static_cast<int>(chain.size());
    game.HeadX = head.x;
    game.HeadY = head.y;
    game.FoodX = food.x;
    game.FoodY = food.y;
    game.GameOver = false;
    game.Paused = false;
    game.CanSteer = true;
}

std::string Picture(const Game& game) {
    std::map<std::pair<int, int>, char> squares;
    // The cast comes before the subtraction, so an empty chain gives -1 and skips the loop.
    const int last = static_cast<int>(game.Chain.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        const Cell c = game.Chain[i];
        const bool marked = game.Board.at(c) != 0;
        // The head test comes first, so a single square is drawn as H rather than T.
        char letter = i == last ? 'H' : i == 0 ? 'T' : 'o';
        if (!marked)
            letter = letter == 'o' ? '?' : static_cast<char>(std::tolower(letter));
        // If two squares share a cell, the one nearer the head is shown.
        squares[{c.x, c.y}] = letter;
    }
    std::vector<std::string> rows;
    for (int y = 1; y <= game.BoardHeight; ++y) {
        std::string row;
        for (int x = 1; x <= game.BoardWidth; ++x) {
            if (const auto it = squares.find({x, y}); it != squares.end())
                row += it->second;
            else if (game.Board.at(x, y) != 0)
                row += '#';
            else if (x == game.FoodX && y == game.FoodY)
                row += 'F';
            else
                row += '.';
        }
        rows.push_back(row);
    }
    return Join(rows);
}

// Changes only the spacing; letter case survives, so a wrong mark under the head or tail still
// shows up in a comparison.
std::string Normalised(std::string_view picture) {
    return Join(Rows(picture));
}

// A board of 1 by 1 gives 9 bytes, the cell and its 8 rim cells.
std::vector<std::uint8_t> BoardBytes(const Game& game) {
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y <= game.BoardHeight + 1; ++y)
        for (int x = 0; x <= game.BoardWidth + 1; ++x)
            bytes.push_back(game.Board.at(x, y));
    return bytes;
}

void ParkFood(Game& game) {
    // Both neighbours of this corner are rim cells, so no single step from a playable cell lands
    // on it.
    game.FoodX = 0;
    game.FoodY = 0;
}

::testing::AssertionResult ChainIsWhole(const Game& game) {
    const std::vector<Cell> chain = ChainCells(game);
    if (static_cast<int>(chain.size()) != game.Length)
        return ::testing::AssertionFailure()
               << chain.size() << " squares for length " << game.Length;
    // An empty chain with Length 0 passes the check above and is caught here, before back() is
    // called.
    if (chain.empty() || !(chain.back() == Head(game)))
        return ::testing::AssertionFailure() << "the last square is not on the head";
    for (std::size_t i = 1; i < chain.size(); ++i) {
        if (std::abs(chain[i].x - chain[i - 1].x) + std::abs(chain[i].y - chain[i - 1].y) != 1)
            return ::testing::AssertionFailure()
                   << "squares " << i - 1 << " and " << i << " are not neighbours";
    }
    // Sums the bytes, which equals the number of marked cells as long as each mark is 1.
    int marked = 0;
    for (int y = 1; y <= game.BoardHeight; ++y)
        for (int x = 1; x <= game.BoardWidth; ++x)
            marked += game.Board.at(x, y);
    int unmarkedSquares = 0;
    for (const Cell& c : chain)
        unmarkedSquares += game.Board.at(c) == 0;
    // This also catches overlaps: three squares on two marked cells give 2 marks where 3 are
    // needed. With one unmarked square, 2 marks are right for length 3.
    if (unmarkedSquares > 1 || marked != game.Length - unmarkedSquares)
        return ::testing::AssertionFailure() << marked << " marked cells and " << unmarkedSquares
                                             << " unmarked squares for length " << game.Length;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult FreshBoard(const Game& game) {
    // Compared first, so that the loops below read only coordinates the grid has.
    if (game.Board.columns() != game.BoardWidth || game.Board.rows() != game.BoardHeight)
        return ::testing::AssertionFailure()
               << "board of " << game.Board.columns() << " x " << game.Board.rows() << " for "
               << game.BoardWidth << " x " << game.BoardHeight;
    for (int y = 0; y <= game.BoardHeight + 1; ++y) {
        for (int x = 0; x <= game.BoardWidth + 1; ++x) {
            const bool rim =
                x == 0 || y == 0 || x == game.BoardWidth + 1 || y == game.BoardHeight + 1;
            // The rim must hold exactly 1, not just any nonzero value. The message converts the
            // byte to int so that it prints as a number, not a character.
            if (game.Board.at(x, y) != (rim ? 1 : 0))
                return ::testing::AssertionFailure()
                       << "cell (" << x << ", " << y << ") holds " << int{game.Board.at(x, y)}
                       << (rim ? " on the rim" : " inside");
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace vermo::testing
