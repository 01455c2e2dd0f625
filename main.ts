// Composition root of the page: each feature registers its views, actions and hooks,
// then the shell boots. No logic lives here.
import { installBeispiele } from './core/beispiele';
import { boot } from './core/boot';
import { replaceState, createInitialState } from './core/state';
import { setDatumsformat } from './core/datum';
import { register as registerMasterdata } from './masterdata';
import { register as registerRequirements, datumsformatIso, setReqVerweise, vdsSchichtZeigen } from './requirements';
import {
  register as registerRegisters,
  DATA_REGISTER_BEISPIELE,
  collectFristen,
  fristJumpToRegister,
  getRegRows,
  kpiJumpToRow,
  regMetaStatusPeek,
  registerByNr,
  spaltenIdx,
} from './registers';
import { register as registerBia } from './bia';
import {
  register as registerDocuments,
  dataDocs,
  docByFile,
  docIsGefuehrt,
  docListGefuehrt,
  docMetaStatusPeek,
  docsAvailable,
  isCustomDoc,
  openDocView,
  resolveReqDoc,
  setDocDrucker,
  setDocVdsSchicht,
} from './documents';
import { register as registerReports, printReport } from './reports';
import { register as registerRisk, computeRiskStats, riskScale, riskUnified } from './risk';

// Every view shows dates in the edition's one format.
setDatumsformat(datumsformatIso());
installBeispiele();
registerMasterdata();
registerRequirements();
registerRegisters();
registerDocuments();
registerBia();
registerReports();
registerRisk();
// Links between features that would otherwise import each other in a circle: the requirement cards
// open documents and registers, the overview reads deadlines, registers, documents and risks; the documents
// feature reads the guideline-layer switch.
setReqVerweise({ docByFile, docMetaStatusPeek, openDocView, regMetaStatusPeek, fristJumpToRegister, resolveReqDoc });
setReqVerweise({ collectFristen, kpiJumpToRow, registerByNr, getRegRows, spaltenIdx });
setReqVerweise({ regKatalog: () => DATA_REGISTER_BEISPIELE, docsAvailable, dataDocs, docListGefuehrt, isCustomDoc });
setReqVerweise({ docIsGefuehrt });
setReqVerweise({ computeRiskStats, riskUnified, riskScale });
setDocVdsSchicht(() => vdsSchichtZeigen());
setDocDrucker(printReport);
// The initial state is built after every feature added its defaults.
replaceState(createInitialState());
void boot();
