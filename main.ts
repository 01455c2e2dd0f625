// Composition root of the page: each feature registers its views, actions and hooks,
// then the shell boots. No logic lives here.
import { boot } from './core/boot';
import { replaceState, createInitialState } from './core/state';
import { register as registerMasterdata } from './masterdata';
import { register as registerRequirements } from './requirements';
import { register as registerRegisters } from './registers';
import { register as registerDocuments } from './documents';

registerMasterdata();
registerRequirements();
registerRegisters();
registerDocuments();
// The initial state is built after every feature added its defaults.
replaceState(createInitialState());
void boot();
