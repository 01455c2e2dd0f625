// What the business impact analysis uses of the registers feature: the process, system and
// resource registers with their roles, CSV, the deadline hooks and the register jump.
export {
  getRegRows,
  registerByNr,
  rollenIdx,
  spaltenKeys,
  regRowsByEinstufung,
  mergedRegCarrier,
  mergedRegEinstufung,
  toCSV,
  parseFristDate,
  registerFristProvider,
  renderFristen,
  fristJumpToRegister,
  type RegisterEintrag,
  type FristEingabe,
} from '../registers';
