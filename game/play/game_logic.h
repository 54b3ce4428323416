#pragma once
// GameLogic: the steps of one level as the level controller runs them.
namespace lumvero {

class IGameCard;

class GameLogic {
 public:
  virtual ~GameLogic() = default;
  virtual void OnGameStart(const IGameCard& card) = 0;
  virtual void OnGameWin(const IGameCard& card) = 0;
  virtual void OnGameEnd() = 0;
  virtual void OnLetterAdded(const IGameCard& card) = 0;
  virtual void OnLetterRemoved() = 0;
  virtual void OnHelpUsed() = 0;
  virtual void OnNextLevelCalled() = 0;
  virtual void OnGameComplete() = 0;
};

}  // namespace lumvero
